#!/usr/bin/env perl
# Writes a worksheet of NAMES range names on standard output, for the
# listing benchmarks: a BOF record, the names in one run, an EOF record.
# usage: bench/names_worksheet.pl NAMES
use strict;
use warnings;

my $names = shift // die "usage: names_worksheet.pl NAMES\n";
binmode STDOUT;
print pack("v v v", 0, 2, 0x0404);
for my $i (0 .. $names - 1) {
  print pack("v v a16 v4", 0x0B, 0x18, sprintf("N%06d", $i), $i % 256, $i % 8192, ($i + 3) % 256, ($i + 9) % 8192);
}
print pack("v v", 1, 0);
