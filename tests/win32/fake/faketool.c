/* QuorvelGBA tests - a fake devkitadv tool for Windows: gcc, objcopy or gbafix by FAKE_TOOL. */
#include <stdio.h>
#include <string.h>

#ifndef FAKE_TOOL
#error "build with -DFAKE_TOOL=fakegcc, fakeobjcopy or fakegbafix"
#endif

/* The three tools have external linkage so that the two not chosen raise no warning. */
int fakegcc(int argc, char** argv);
int fakeobjcopy(int argc, char** argv);
int fakegbafix(int argc, char** argv);

enum { maxinputs = 8 };

static int missing(const char* tool, const char* name) {
  fprintf(stderr, "%s: %s: No such file or directory\n", tool, name);
  return 1;
}

/* Writes the product: the tag line, then every input's bytes in order. All inputs are
   opened before the output so that a missing one leaves no product behind. */
static int make(const char* tool, const char* tag, const char* output, char** inputs,
                int count) {
  FILE* in[maxinputs];
  for (int i = 0; i < count; ++i) {
    in[i] = fopen(inputs[i], "rb");
    if (in[i] == NULL) {
      for (int opened = 0; opened < i; ++opened) fclose(in[opened]);
      return missing(tool, inputs[i]);
    }
  }
  FILE* out = fopen(output, "wb");
  int failed = out == NULL || fprintf(out, "%s\n", tag) < 0;
  for (int i = 0; i < count; ++i) {
    char buffer[4096];
    size_t got;
    while (!failed && (got = fread(buffer, 1, sizeof buffer, in[i])) > 0) {
      failed = fwrite(buffer, 1, got, out) != got;
    }
    fclose(in[i]);
  }
  if (out != NULL && fclose(out) != 0) failed = 1;
  if (failed) fprintf(stderr, "%s: cannot write %s\n", tool, output);
  return failed;
}

/* A source containing FAKE_COMPILE_ERROR fails to compile, with the error on stdout so
   that the transcript shows where the toolchain's output lands among the tool's lines. */
static int compileerror(const char* source) {
  FILE* in = fopen(source, "rb");
  if (in == NULL) return 0;
  char text[4096];
  size_t got = fread(text, 1, sizeof text - 1, in);
  fclose(in);
  text[got] = '\0';
  if (strstr(text, "FAKE_COMPILE_ERROR") == NULL) return 0;
  printf("%s:1: error: FAKE_COMPILE_ERROR\n", source);
  return 1;
}

/* gcc -c ... main.c makes main.o; gcc ... -o main.elf main.o other.o links. */
int fakegcc(int argc, char** argv) {
  char* inputs[maxinputs];
  int count = 0;
  int compile = 0;
  const char* output = NULL;
  for (int i = 1; i < argc; ++i) {
    if (strcmp(argv[i], "-c") == 0) {
      compile = 1;
    } else if (strcmp(argv[i], "-o") == 0 && i + 1 < argc) {
      output = argv[++i];
    } else if (argv[i][0] != '-' && count < maxinputs) {
      inputs[count++] = argv[i];
    }
  }
  if (!compile) {
    if (output == NULL) return missing("gcc", "-o");
    return make("gcc", "gcc -o", output, inputs, count);
  }
  if (count != 1) return missing("gcc", "input");
  char object[1024];
  snprintf(object, sizeof object, "%s", inputs[0]);
  char* dot = strrchr(object, '.');
  if (dot == NULL || strlen(dot) < 2) return missing("gcc", inputs[0]);
  strcpy(dot, ".o");
  if (compileerror(inputs[0])) return 1;
  return make("gcc", "gcc -c", object, inputs, count);
}

/* objcopy -O binary main.elf main.gba */
int fakeobjcopy(int argc, char** argv) {
  char* files[2];
  int count = 0;
  for (int i = 1; i < argc; ++i) {
    if (strcmp(argv[i], "-O") == 0) {
      ++i;
    } else if (count < 2) {
      files[count++] = argv[i];
    }
  }
  if (count != 2) return missing("objcopy", "input and output");
  return make("objcopy", "objcopy", files[1], files, 1);
}

/* gbafix main.gba fixes the image in place and says so. */
int fakegbafix(int argc, char** argv) {
  if (argc != 2) return missing("gbafix", "image");
  FILE* image = fopen(argv[1], "rb");
  if (image == NULL) return missing("gbafix", argv[1]);
  fclose(image);
  image = fopen(argv[1], "ab");
  if (image == NULL || fputs("gbafix\n", image) < 0 || fclose(image) != 0) return 1;
  printf("ROM fixed!\n");
  return 0;
}

int main(int argc, char** argv) { return FAKE_TOOL(argc, argv); }
