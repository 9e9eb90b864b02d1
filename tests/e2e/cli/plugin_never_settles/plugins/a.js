process.on('exit', () => console.log('exit event'));
module.exports = { setup() { console.log('a setup'); return new Promise(() => {}); } };
