// -h acts when met: a later unrecognised option is never examined.
// node-differs: zelk prints its usage at -h and stops before reading further options; node rejects the bad option first
