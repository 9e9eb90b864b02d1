if (globalThis.failNext) throw new Error('flaky load');
module.exports = 'flaky ok';
