'use strict';
// buffer.constants.MAX_LENGTH is the real limit: one byte more is refused with ERR_OUT_OF_RANGE (not an
// engine error without a code), and kMaxLength agrees with it.
const buffer = require('buffer');

const max = buffer.constants.MAX_LENGTH;
console.log(Number.isSafeInteger(max), max >= 2 ** 31 - 1, max === buffer.kMaxLength);
for (const make of [(n) => buffer.Buffer.alloc(n), (n) => buffer.Buffer.allocUnsafe(n)]) {
  try {
    make(max + 1);
  } catch (err) {
    console.log(err.name, err.code);
  }
}
