module.exports = 'indexdir';
