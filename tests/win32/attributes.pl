#!/usr/bin/perl
# QuorvelGBA tests - turns what Wine's console drew on a terminal into text tagged with the
# console attributes it was drawn in: "{0C}" before each run of text in a new attribute.
# Reads the typescript from the window title on, up to and including the last key prompt
# (after it, the final clearing repaints the screen). Control bytes other than line feeds
# are shown as <XX>, the title as [title: ...], and the clearing's blank lines are dropped.
use strict;
use warnings;

local $/;
my $log = <STDIN>;
my $start = index($log, "\e]0;");
die "no window title in the typescript\n" if $start < 0;
my $prompt = "Press any key to continue... ";
my $end = rindex($log, $prompt);
die "no key prompt in the typescript\n" if $end < $start;
$log = substr($log, $start, $end + length($prompt) - $start);

# ANSI colour numbers count red, green, blue from bit 0; console attributes count blue,
# green, red.
sub bits { my ($n) = @_; return (($n & 1) ? 4 : 0) | ($n & 2) | (($n & 4) ? 1 : 0); }

my ($fg, $bg) = (7, 0);
my $tagged = -1;
my $out = '';
while (length $log) {
  if ($log =~ s/^\e\[([0-9;]*)m//) {
    for my $code (split /;/, ($1 eq '' ? '0' : $1)) {
      if ($code == 0) { ($fg, $bg) = (7, 0); }
      elsif ($code >= 30 && $code <= 37) { $fg = bits($code - 30); }
      elsif ($code >= 90 && $code <= 97) { $fg = 8 | bits($code - 90); }
      elsif ($code >= 40 && $code <= 47) { $bg = bits($code - 40); }
      elsif ($code >= 100 && $code <= 107) { $bg = 8 | bits($code - 100); }
      elsif ($code == 39) { $fg = 7; }
      elsif ($code == 49) { $bg = 0; }
    }
  } elsif ($log =~ s/^\e\]0;([^\a]*)\a//) {
    $out .= "[title: $1]\n";
  } elsif ($log =~ s/^\e\[[0-9;?]*[A-Za-z]// || $log =~ s/^\e\][^\a]*\a// ||
           $log =~ s/^\r//) {
  } elsif ($log =~ s/^\n//) {
    $out .= "\n" if $tagged >= 0;
  } else {
    $log =~ s/^(.)//s;
    my $char = $1;
    my $attribute = ($bg << 4) | $fg;
    if ($attribute != $tagged) {
      $out .= sprintf('{%02X}', $attribute);
      $tagged = $attribute;
    }
    $out .= ord($char) < 0x20 ? sprintf('<%02X>', ord($char)) : $char;
  }
}
print "$out\n";
