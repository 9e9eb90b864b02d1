'use strict';
// Promise forms of pipeline and finished.

module.exports = require('stream').promises;
