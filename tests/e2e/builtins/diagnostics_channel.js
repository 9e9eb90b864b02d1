// diagnostics_channel: named channels, subscribers by name and by object, stores bound to a channel, and a
// tracing channel around synchronous, promise and callback calls.
const dc = require('diagnostics_channel');
const { AsyncLocalStorage } = require('async_hooks');

const ch = dc.channel('app:event');
console.log(ch.name, ch.hasSubscribers, dc.hasSubscribers('app:event'), dc.channel('app:event') === ch);
const seen = (msg, name) => console.log('subscriber', name, msg);
dc.subscribe('app:event', seen);
console.log(ch.hasSubscribers, ch instanceof dc.Channel);
ch.publish({ n: 1 });
console.log(dc.unsubscribe('app:event', seen), dc.unsubscribe('app:event', seen), ch.hasSubscribers);
ch.publish({ n: 2 });

const store = new AsyncLocalStorage();
ch.bindStore(store, (msg) => ({ wrapped: msg }));
ch.runStores({ n: 3 }, () => console.log('in runStores', store.getStore()));

const tc = dc.tracingChannel('op');
const events = [];
tc.subscribe({
  start: (ctx) => events.push(`start ${ctx.arg}`),
  end: (ctx) => events.push(`end ${ctx.result ?? ''}`),
  asyncStart: (ctx) => events.push(`asyncStart ${ctx.result ?? ctx.error?.message}`),
  asyncEnd: () => events.push('asyncEnd'),
  error: (ctx) => events.push(`error ${ctx.error.message}`),
});
console.log(tc.traceSync((x) => x * 2, { arg: 'sync' }, null, 21));
try {
  tc.traceSync(() => { throw new Error('boom'); }, { arg: 'throws' });
} catch (err) {
  console.log('caught', err.message);
}
tc.tracePromise(async () => 'resolved', { arg: 'promise' }).then((v) => {
  console.log('promise', v);
  tc.traceCallback((cb) => setImmediate(cb, null, 'cb result'), 0, { arg: 'callback' }, null, (err, v2) => {
    console.log('callback', err, v2);
    console.log(events.join('\n'));
  });
});
try {
  dc.channel(5);
} catch (err) {
  console.log(err.code, err.message);
}
