#!/usr/bin/env perl
# Prints each line of the named C++ files that awaits something other than a
# named local (or std::move of one), or returns an await at once. Comments and
# the insides of literals are blanked first, so a comment can neither hide a
# broken await nor raise a false one.
use strict;
use warnings;

my $awaited_temporary = qr/co_await(?!\s+(std::move\()?[A-Za-z_]\w*\)?\s*[;),])/;
my $returned_await = qr/co_return\s+co_await/;

for my $file (@ARGV) {
    open(my $in, '<', $file) or die "cannot read $file: $!\n";
    my $in_comment = 0;
    while (my $line = <$in>) {
        my ($rest, $code) = ($line, '');
        chomp $rest;
        while (length $rest) {
            if ($in_comment) {
                if ($rest =~ s{^.*?\*/}{}) { $in_comment = 0; } else { $rest = ''; }
            } elsif ($rest =~ s{^"(?:[^"\\]|\\.)*"}{}) {
                $code .= '""';
            } elsif ($rest =~ s{^'(?:[^'\\]|\\.)*'}{}) {
                $code .= "''";
            } elsif ($rest =~ s{^//.*}{}) {
            } elsif ($rest =~ s{^/\*}{}) {
                $in_comment = 1;
            } elsif ($rest =~ s{^(.[^"'/]*)}{}) {
                $code .= $1;
            }
        }
        print "$file:$.:$line" if $code =~ $awaited_temporary || $code =~ $returned_await;
    }
    close $in;
}
