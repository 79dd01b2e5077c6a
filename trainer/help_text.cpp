// help_text: to be written.
