module.exports = { async setup() { throw new Error('bad'); } };
