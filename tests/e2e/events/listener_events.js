// 'newListener' and 'removeListener', and removeAllListeners.
const EventEmitter = require('events');

const e = new EventEmitter();
const log = [];
e.on('newListener', (type, fn) => log.push(`new ${String(type)} ${fn.name}`));
function foo() {}
function bar() {}
e.on('x', foo);
e.once('x', bar);
console.log(log.splice(0).join(' | '));

// newListener runs before the listener is stored, so it is not called for the current emission.
const n = new EventEmitter();
n.on('newListener', (type) => { if (type === 'ev') n.emit('ev', 'early'); });
n.on('ev', (v) => log.push(`ev ${v}`));
n.emit('ev', 'late');
console.log(log.splice(0).join(' | '));

// removeListener: removing the only listener of the only name emits nothing; one of two emits.
const r = new EventEmitter();
function only() {}
r.on('a', only);
r.on('removeListener', (type, fn) => log.push(`removed ${String(type)} ${fn.name}`));
function p() {}
function q() {}
r.on('b', p);
r.on('b', q);
r.removeListener('b', p);
r.removeListener('b', q);
r.once('c', only);
r.removeListener('c', only);
r.removeListener('nope', only);
console.log(log.splice(0).join(' | '));

// removeAllListeners(type) removes one by one, last first; without a type, removeListener goes last.
const s = new EventEmitter();
function s1() {}
function s2() {}
function s3() {}
s.on('a', s1);
s.on('a', s2);
s.on('b', s3);
s.on('removeListener', function watcher(type, fn) { log.push(`${String(type)}:${fn.name}`); });
s.removeAllListeners('a');
console.log(log.splice(0).join(' '));
s.on('a', s1);
console.log(s.removeAllListeners() === s, log.splice(0).join(' '));
console.log(s.eventNames(), s.listenerCount('removeListener'));

// Without removeListener listeners nothing is emitted, with or without a type.
const t = new EventEmitter();
t.on('a', s1).on('b', s2);
t.removeAllListeners('a');
console.log(t.eventNames());
t.removeAllListeners();
console.log(t.eventNames(), t._eventsCount);
