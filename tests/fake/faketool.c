/* QuorvelGBA tests - the fake devkitadv toolchain: gcc, objcopy or gbafix, by FAKE_TOOL. */
/* The one description of the fake tools, built for the POSIX drive C of the tests and, with
   mingw-w64, for C:\devkitadv under Wine, so that both sides see the same toolchain.

   Each product is a tag line followed by the bytes of its inputs, so a file shows the whole
   chain that made it:
     gcc -c SRC...          makes NAME.o (in the working folder) for each SRC:
                            "fake object", then SRC
     gcc ... -o OUT IN...   makes OUT: "fake elf", then every IN in order
     objcopy -O binary IN OUT   makes OUT: "fake rom", then IN
     gbafix IMAGE           appends "header fixed" to IMAGE and prints
                            "gbafix: IMAGE header fixed" on stdout; as with the real one,
                            a stdout that cannot take it changes nothing
   An input that is missing fails as the real tools do, and no product is left behind:
     gcc: NAME: No such file or directory      (on stderr, one line per missing input)
     objcopy: 'NAME': No such file
     gbafix: cannot open NAME
   Markers in an input make a tool warn or fail (exit status 1, messages on stderr unless
   said otherwise):
     FAKE_WARNING        gcc -c: "SRC:LINE: warning: implicit declaration of function
                         'FAKE_WARNING'" for each line holding it; the compile still passes
     FAKE_ERROR          gcc -c: "SRC: In function 'main':", then "SRC:LINE: error:
                         'FAKE_ERROR' undeclared (first use in this function)" per line
     FAKE_COMPILE_ERROR  gcc -c: "SRC:LINE: error: FAKE_COMPILE_ERROR" on stdout, so that a
                         transcript of stdout shows where the toolchain's text lands
     FAKE_UNDEFINED      gcc link: "IN: In function 'main':", then
                         "IN(.text+0x10): undefined reference to 'FAKE_UNDEFINED'"
     FAKE_BADIMAGE       objcopy: "objcopy: IN: File format not recognized"
     FAKE_BADHEADER      gbafix: "gbafix: IMAGE: bad header"
   The multiboot start-up object beside them holds the line "fake multiboot object". */
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#ifndef FAKE_TOOL
#error "build with -DFAKE_TOOL=fakegcc, fakeobjcopy or fakegbafix"
#endif

/* The three tools have external linkage so that the two not chosen raise no warning. */
int fakegcc(int argc, char** argv);
int fakeobjcopy(int argc, char** argv);
int fakegbafix(int argc, char** argv);

/* A whole file in memory, with a terminating NUL for the marker searches. */
struct file {
  char* bytes;
  size_t size;
};

static int readwhole(const char* name, struct file* f) {
  FILE* in = fopen(name, "rb");
  if (in == NULL) return 0;
  size_t capacity = 4096;
  f->bytes = malloc(capacity);
  f->size = 0;
  size_t got;
  while (f->bytes != NULL && (got = fread(f->bytes + f->size, 1, capacity - f->size - 1, in)) > 0) {
    f->size += got;
    if (capacity - f->size - 1 == 0) {
      capacity *= 2;
      char* grown = realloc(f->bytes, capacity);
      if (grown == NULL) free(f->bytes);
      f->bytes = grown;
    }
  }
  /* A read error (the name is a folder, say) leaves no input, as with a missing file. */
  int unread = ferror(in);
  fclose(in);
  if (f->bytes == NULL || unread) {
    free(f->bytes);
    return 0;
  }
  f->bytes[f->size] = '\0';
  return 1;
}

/* Reads every input, or names each missing one in the tool's words and fails. */
static int readall(const char* tool, char** names, int count, struct file* files) {
  int missing = 0;
  for (int i = 0; i < count; ++i) {
    if (!readwhole(names[i], &files[i])) {
      files[i].bytes = NULL;
      if (strcmp(tool, "gcc") == 0) {
        fprintf(stderr, "gcc: %s: No such file or directory\n", names[i]);
      } else if (strcmp(tool, "objcopy") == 0) {
        fprintf(stderr, "objcopy: '%s': No such file\n", names[i]);
      } else {
        fprintf(stderr, "gbafix: cannot open %s\n", names[i]);
      }
      missing = 1;
    }
  }
  return !missing;
}

/* Writes the product: the tag line, then every input's bytes in order. */
static int make(const char* tool, const char* tag, const char* output, const struct file* in,
                int count) {
  FILE* out = fopen(output, "wb");
  int failed = out == NULL || fprintf(out, "%s\n", tag) < 0;
  for (int i = 0; i < count && !failed; ++i) {
    failed = fwrite(in[i].bytes, 1, in[i].size, out) != in[i].size;
  }
  if (out != NULL && fclose(out) != 0) failed = 1;
  if (failed) fprintf(stderr, "%s: cannot write %s\n", tool, output);
  return failed;
}

/* Calls `report` with each 1-based number of a line of `f` that holds `marker`; returns how
   many lines hold it. */
static int eachline(const struct file* f, const char* marker, const char* name,
                    void (*report)(const char* name, int line)) {
  int found = 0, line = 1, lastline = 0;
  const char* counted = f->bytes;
  for (const char* hit = strstr(f->bytes, marker); hit != NULL; hit = strstr(hit + 1, marker)) {
    for (; counted < hit; ++counted) {
      if (*counted == '\n') ++line;
    }
    if (line != lastline) {
      ++found;
      lastline = line;
      if (report != NULL) report(name, line);
    }
  }
  return found;
}

static void warning(const char* name, int line) {
  fprintf(stderr, "%s:%d: warning: implicit declaration of function 'FAKE_WARNING'\n", name,
          line);
}

static void error(const char* name, int line) {
  fprintf(stderr, "%s:%d: error: 'FAKE_ERROR' undeclared (first use in this function)\n", name,
          line);
}

static void stdouterror(const char* name, int line) {
  printf("%s:%d: error: FAKE_COMPILE_ERROR\n", name, line);
  /* Out at once rather than by the runtime at exit: a run under Wine on a loaded machine
     was once seen without this line. */
  fflush(stdout);
}

/* SRC's object: its base name, with .o for its last extension, in the working folder. */
static void objectname(const char* source, char* object, size_t size) {
  const char* base = source;
  for (const char* p = source; *p != '\0'; ++p) {
    if (*p == '/' || *p == '\\') base = p + 1;
  }
  snprintf(object, size, "%s", base);
  char* dot = strrchr(object, '.');
  if (dot != NULL && dot != object) *dot = '\0';
  size_t used = strlen(object);
  snprintf(object + used, size - used, ".o");
}

enum { maxinputs = 16 };

int fakegcc(int argc, char** argv) {
  char* names[maxinputs];
  int count = 0;
  int compile = 0;
  const char* output = "a.out";
  for (int i = 1; i < argc; ++i) {
    if (strcmp(argv[i], "-c") == 0) {
      compile = 1;
    } else if (strcmp(argv[i], "-o") == 0 && i + 1 < argc) {
      output = argv[++i];
    } else if (argv[i][0] != '-' && count < maxinputs) {
      names[count++] = argv[i];
    }
  }
  struct file in[maxinputs];
  if (!readall("gcc", names, count, in)) return 1;
  if (compile) {
    for (int i = 0; i < count; ++i) {
      eachline(&in[i], "FAKE_WARNING", names[i], warning);
      if (eachline(&in[i], "FAKE_ERROR", names[i], NULL) > 0) {
        fprintf(stderr, "%s: In function 'main':\n", names[i]);
        eachline(&in[i], "FAKE_ERROR", names[i], error);
        return 1;
      }
      if (eachline(&in[i], "FAKE_COMPILE_ERROR", names[i], stdouterror) > 0) return 1;
      char object[1024];
      objectname(names[i], object, sizeof object);
      if (make("gcc", "fake object", object, &in[i], 1)) return 1;
    }
    return 0;
  }
  for (int i = 0; i < count; ++i) {
    if (strstr(in[i].bytes, "FAKE_UNDEFINED") != NULL) {
      fprintf(stderr, "%s: In function 'main':\n", names[i]);
      fprintf(stderr, "%s(.text+0x10): undefined reference to 'FAKE_UNDEFINED'\n", names[i]);
      return 1;
    }
  }
  return make("gcc", "fake elf", output, in, count);
}

int fakeobjcopy(int argc, char** argv) {
  int first = argc > 1 && strcmp(argv[1], "-O") == 0 ? 3 : 1;
  if (argc - first != 2) {
    fprintf(stderr, "objcopy: usage: objcopy [-O binary] IN OUT\n");
    return 1;
  }
  struct file in;
  if (!readall("objcopy", &argv[first], 1, &in)) return 1;
  if (strstr(in.bytes, "FAKE_BADIMAGE") != NULL) {
    fprintf(stderr, "objcopy: %s: File format not recognized\n", argv[first]);
    return 1;
  }
  return make("objcopy", "fake rom", argv[first + 1], &in, 1);
}

int fakegbafix(int argc, char** argv) {
#ifdef SIGPIPE
  /* A reader gone from stdout makes the message fail, not the program. */
  signal(SIGPIPE, SIG_IGN);
#endif
  if (argc != 2) {
    fprintf(stderr, "gbafix: usage: gbafix IMAGE\n");
    return 1;
  }
  struct file image;
  if (!readall("gbafix", &argv[1], 1, &image)) return 1;
  if (strstr(image.bytes, "FAKE_BADHEADER") != NULL) {
    fprintf(stderr, "gbafix: %s: bad header\n", argv[1]);
    return 1;
  }
  FILE* out = fopen(argv[1], "ab");
  if (out == NULL || fputs("header fixed\n", out) < 0 || fclose(out) != 0) {
    fprintf(stderr, "gbafix: cannot write %s\n", argv[1]);
    return 1;
  }
  printf("gbafix: %s header fixed\n", argv[1]);
  return 0;
}

int main(int argc, char** argv) { return FAKE_TOOL(argc, argv); }
