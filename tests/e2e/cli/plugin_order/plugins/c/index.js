exports.setup = (ctx) => ctx.log('setup');
