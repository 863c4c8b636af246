#!/usr/bin/env perl
# The folders of app/ from the bottom up. A file may include its own folder's
# headers and those of the folders below it, never one above: the core
# (utils to services) builds without widgets, and the widget half (widgets,
# the theme and plain labels, up to pages) sits on it. Where a class below
# names something only a higher folder can make (the pages a role may not
# open, the page each name shows), the member is declared below and written
# in the higher folder, whose file the declaration names. The files at the
# top of app/ (the entry and the app's root) may include any.
use strict;
use warnings;

my @order = qw(utils extensions models interceptors services widgets web_view mixin routing shared printing pages);
my %rank;
@rank{@order} = (0 .. $#order);

my $broken = 0;
for my $file (@ARGV) {
    next unless $file =~ m{^app/([^/]+)/};
    my $folder = $1;
    unless (exists $rank{$folder}) {
        print "$file: the folder app/$folder/ has no place in the layer order\n";
        $broken = 1;
        next;
    }
    open(my $in, '<', $file) or die "cannot read $file: $!\n";
    while (my $line = <$in>) {
        next unless $line =~ m{^\s*#\s*include\s+"([^/"]+)/};
        my $included = $1;
        next unless exists $rank{$included};
        if ($rank{$included} > $rank{$folder}) {
            print "$file:$.: app/$folder/ includes app/$included/, a layer above it\n";
            $broken = 1;
        }
    }
    close $in;
}
exit $broken;
