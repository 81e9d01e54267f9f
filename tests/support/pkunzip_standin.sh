#!/bin/sh
# Stands in for the second unzip kind (PKUNZIP) in tests: it takes that
# program's three command lines (-c print, -vb list, -o extract, each with
# the archive and a member selection) and answers in its shapes: a banner,
# the archive searched, then the member's text, a listing whose member lines
# start with the size and end with the name and whose last line starts with
# the total, or one line per member extracted. Info-ZIP UnZip does the work
# on the archive; its exit code is passed on.
option=$1
archive=$2
shift 2

echo "PKUNZIP stand-in  Extract Utility"
echo
echo "Searching ZIP: $archive"

case $option in
-c) unzip -pC "$archive" "$@" 2>&1 ;;
-vb) listing=$(unzip -vC "$archive" "$@" 2>&1)
    status=$?
    printf '%s\n' "$listing" | sed -e '/^Archive:/d'
    exit $status ;;
-o) extraction=$(unzip -oC "$archive" "$@" 2>&1)
    status=$?
    printf '%s\n' "$extraction" | sed -e '/^Archive:/d' \
        -e 's/^  inflating: \(.*[^ ]\) *$/  Inflating: \1/' \
        -e 's/^ extracting: \(.*[^ ]\) *$/ Extracting: \1/'
    exit $status ;;
*) echo "PKUNZIP: unknown option $option"
    exit 1 ;;
esac
