export default { name: 'first', async setup(ctx) { await null; ctx.log('setup'); } };
