// UHelp: to be written.
