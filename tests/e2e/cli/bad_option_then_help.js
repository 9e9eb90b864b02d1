// An unrecognised option is rejected before a later -h is seen.
