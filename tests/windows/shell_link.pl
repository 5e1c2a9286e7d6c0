#!/usr/bin/perl
# Prints what a Windows shortcut (.lnk) holds, one "name=value" line each: target (the local path
# of its link information), and the strings it carries: name, relative, workdir, args, icon.
#   shell_link.pl FILE.lnk
use strict;
use warnings;
use Encode qw(decode);

my $path = shift or die "usage: shell_link.pl FILE.lnk\n";
open(my $in, '<:raw', $path) or die "$path: $!\n";
my $data = do { local $/; <$in> };
my $at = 0;
sub take {  # take COUNT: the next COUNT bytes
  my ($count) = @_;
  die "$path: ends inside the shortcut\n" if $at + $count > length $data;
  my $bytes = substr($data, $at, $count);
  $at += $count;
  return $bytes;
}

my ($header_size) = unpack('V', take(4));
die "$path: not a shortcut\n" unless $header_size == 0x4C;
take(16);  # the class id
my ($flags) = unpack('V', take(4));
$at = 0x4C;
take(unpack('v', take(2))) if $flags & 0x01;  # the target as an item id list
binmode(STDOUT, ':encoding(UTF-8)');
if ($flags & 0x02) {
  my $start = $at;
  my ($size, $info_header, $info_flags, $volume, $base) = unpack('V5', take(20));
  if ($info_flags & 0x01) {
    my $target = unpack('Z*', substr($data, $start + $base));
    if ($info_header >= 0x24) {  # a Unicode copy of the path follows the ANSI one
      my ($unicode_base) = unpack('V', substr($data, $start + 0x1C, 4));
      my $rest = substr($data, $start + $unicode_base);
      $rest =~ /^((?:[^\0].|\0[^\0])*)/s;
      $target = decode('UTF-16LE', $1);
    }
    print "target=$target\n";
  }
  $at = $start + $size;
}
my $unicode = $flags & 0x80;
for my $string ([0x04, 'name'], [0x08, 'relative'], [0x10, 'workdir'], [0x20, 'args'], [0x40, 'icon']) {
  my ($bit, $name) = @$string;
  next unless $flags & $bit;
  my ($count) = unpack('v', take(2));
  my $text = $unicode ? decode('UTF-16LE', take(2 * $count)) : take($count);
  $text =~ s/\0+$//;
  print "$name=$text\n";
}
