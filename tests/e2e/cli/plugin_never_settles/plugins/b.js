module.exports = { setup() { console.log('b setup'); } };
