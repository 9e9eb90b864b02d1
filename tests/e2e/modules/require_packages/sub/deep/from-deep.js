module.exports = require('plain') + ' / ' + require('withmain');
