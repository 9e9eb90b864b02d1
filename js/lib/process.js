'use strict';
// require('process') and require('node:process'): the runtime's one process object.

module.exports = require('_process');
