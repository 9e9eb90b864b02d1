'use strict';
// The same object as "path": POSIX semantics everywhere.
module.exports = require('path').posix;
