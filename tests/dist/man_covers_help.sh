#!/bin/sh
# The man page and the trainer's --help name the same options: every option of --help is
# in the page, and every option the page names is one --help knows.
#   man_covers_help.sh KELVO PAGE
kelvo=$1
page=$(tr -d '\\' <"$2")
help=$("$kelvo" --help) || { echo "$kelvo --help failed"; exit 1; }
status=0
for option in $(echo "$help" | grep -o -- '--[a-z-]*' | sort -u); do
    echo "$page" | grep -qF -- "$option" || { echo "not in the man page: $option"; status=1; }
done
for option in $(echo "$page" | grep -o -- '--[a-z][a-z-]*' | sort -u); do
    echo "$help" | grep -qF -- "$option" || { echo "not an option of --help: $option"; status=1; }
done
exit $status
