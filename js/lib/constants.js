'use strict';
// constants (deprecated in Node, still imported by older packages): the dynamic loader, error number,
// priority and signal constants of os.constants, the file system constants and the numeric cryptography
// constants in one frozen object.
const { dlopen, errno, priority, signals, fs, crypto } = require('_constants');

const numeric = Object.fromEntries(Object.entries(crypto).filter(([, value]) => typeof value === 'number'));
module.exports = Object.freeze(Object.assign(Object.create(Object.create(null)), dlopen, errno, priority, signals, fs,
                                             numeric));
