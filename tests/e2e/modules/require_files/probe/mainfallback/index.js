module.exports = 'fallback index';
