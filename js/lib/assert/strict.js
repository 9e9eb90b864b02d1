'use strict';
// "assert/strict": the strict form of assert, in which equal and deepEqual are the strict comparisons.

module.exports = require('assert').strict;
