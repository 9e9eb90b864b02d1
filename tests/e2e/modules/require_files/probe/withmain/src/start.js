module.exports = 'withmain start';
