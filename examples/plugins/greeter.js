// A tiny plug-in: load it with `build/zelk --plugins examples/plugins -e "..."`.
module.exports = {
  name: 'greeter',
  setup(ctx) {
    ctx.log('loaded');
    ctx.on('greet', (who) => `hello, ${who}`);
  },
};
