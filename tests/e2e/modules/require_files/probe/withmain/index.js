module.exports = 'withmain index';
