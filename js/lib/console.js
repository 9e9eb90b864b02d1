'use strict';
// require('console') and require('node:console'): the runtime's one global console.

module.exports = require('_console');
