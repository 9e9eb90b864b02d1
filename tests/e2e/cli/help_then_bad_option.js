// -h acts when met: a later unrecognised option is never examined.
