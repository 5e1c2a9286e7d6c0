#!/usr/bin/perl
# Reads an NSIS installer or uninstaller as Windows would run it: unpacks its data (one solid LZMA
# stream, which xz decodes) and prints its pages in order, one "page KIND" line each, then for
# each further argument whether the program carries it: "file PATH: yes|no" for a file's bytes,
# "text TEXT: yes|no" for a text it can show, "textfile PATH: yes|no" for the text of a file.
#   nsis_installer.pl PROGRAM.exe [file:PATH | text:TEXT | textfile:PATH]...
use strict;
use warnings;
use File::Temp qw(tempfile);
use Encode qw(decode encode);

my $path = shift or die "usage: nsis_installer.pl PROGRAM.exe [file:PATH | text:TEXT | textfile:PATH]...\n";
open(my $in, '<:raw', $path) or die "$path: $!\n";
my $exe = do { local $/; <$in> };

# The first header follows the program's stub: flags, signature, "NullsoftInst", sizes.
my $signature = index($exe, "\xEF\xBE\xAD\xDENullsoftInst");
die "$path: no NSIS data\n" if $signature < 4;
my $data_at = $signature - 4 + 28;
my ($props, $dictionary) = unpack('C V', substr($exe, $data_at, 5));
die "$path: not one solid LZMA stream\n" unless $props == 0x5D;
my ($packed, $packed_path) = tempfile(UNLINK => 1);
binmode($packed);
print $packed substr($exe, $data_at + 5);
close($packed);
# The stream has no end mark: xz reports its end as an error after writing everything.
my $data = `xz -dc --format=raw --lzma1=lc=3,lp=0,pb=2,dict=$dictionary "$packed_path" 2>/dev/null`;
die "$path: the data does not unpack\n" if length($data) < 4;

# The header comes first: its size, flags, then the blocks (offset, count; a 64-bit program's
# offsets take 8 bytes) of which the pages are the first; each page is 16 numbers, the second
# says which kind of page it is.
my $header = substr($data, 4, unpack('V', $data));
my ($pages_at, $pages) = unpack('x4 Q< V', $header);
my %kinds = (0 => 'license', 1 => 'components', 2 => 'directory', 3 => 'instfiles',
             4 => 'uninstconfirm', 5 => 'completed', 6 => 'custom');
for my $page (0 .. $pages - 1) {
  my (undef, $kind) = unpack('l l', substr($header, $pages_at + 64 * $page, 8));
  print 'page ', $kinds{$kind} // "unknown-$kind", "\n";
}

sub contents {
  my ($file) = @_;
  open(my $in, '<:raw', $file) or die "$file: $!\n";
  return do { local $/; <$in> };
}
for my $wanted (@ARGV) {
  my ($how, $what) = split(/:/, $wanted, 2);
  # The texts are kept in UTF-16.
  my %bytes = (file => sub { contents($what) },
               text => sub { encode('UTF-16LE', decode('UTF-8', $what)) },
               textfile => sub { encode('UTF-16LE', decode('UTF-8', contents($what))) });
  die "$wanted: neither file:, text: nor textfile:\n" unless $bytes{$how};
  print "$how $what: ", (index($data, $bytes{$how}->()) >= 0 ? 'yes' : 'no'), "\n";
}
