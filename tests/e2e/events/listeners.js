// Adding, calling and listing listeners: order, arguments, `this`, prepend, once, duplicates.
const EventEmitter = require('events');

const e = new EventEmitter();
const log = [];
function a(...args) { log.push(`a(${args.join(',')}) this=${this === e}`); }
function b(...args) { log.push(`b(${args.length})`); }
function c() { log.push('c'); }

console.log(e.on('x', a) === e, e.addListener('x', b) === e, e.prependListener('x', c) === e);
console.log(e.emit('x', 1, 2), e.emit('x'), e.emit('x', 1, 2, 3, 4, 5), e.emit('nothing'));
console.log(log.splice(0).join(' | '));

// once and prependOnceListener fire a single time; listeners() unwraps them, rawListeners() does not.
const d = () => log.push('d');
e.once('x', d);
e.prependOnceListener('x', function f() { log.push('f'); });
console.log(e.listeners('x').map((fn) => fn.name || 'anon').join(','));
console.log(e.rawListeners('x').map((fn) => (fn.listener ? `wrapper(${fn.listener.name || 'anon'})` : fn.name)).join(','));
e.emit('x', 7);
e.emit('x', 8);
console.log(log.splice(0).join(' | '));

// The same function twice is stored twice; removing it once removes the later copy.
const g = new EventEmitter();
function one() { log.push('one'); }
function two() { log.push('two'); }
g.on('y', one).on('y', two).on('y', one);
console.log(g.listenerCount('y'), g.listenerCount('y', one), g.listenerCount('y', two), g.listenerCount('zz'));
g.removeListener('y', one);
g.emit('y');
console.log(log.splice(0).join(','));
g.off('y', two);
console.log(g.listeners('y').length, typeof g._events.y, g.eventNames());

// Listeners added or removed during an emission do not change who is called this time.
const h = new EventEmitter();
function late() { log.push('late'); }
function second() { log.push('second'); }
h.on('z', function first() { log.push('first'); h.removeListener('z', second); h.on('z', late); });
h.on('z', second);
h.emit('z');
h.emit('z');
console.log(log.splice(0).join(','));

// eventNames lists strings before symbols; a once listener that re-emits its event is not called again.
const sym = Symbol('s');
const k = new EventEmitter();
k.on(sym, () => {});
k.on('b', () => {});
k.on('a', () => {});
console.log(k.eventNames());
let calls = 0;
k.once('again', () => { calls++; k.emit('again'); });
k.emit('again');
console.log('once calls', calls, k.listenerCount('again'));

// Return values and empty emitters.
console.log(new EventEmitter().emit('x'), new EventEmitter().listeners('x'), new EventEmitter().eventNames());
