// UAbout: to be written.
