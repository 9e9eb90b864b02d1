module.exports = 'feat a';
