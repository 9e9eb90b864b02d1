// Subclassing: class syntax, function constructors with util.inherits, and the emitter's own state.
const EventEmitter = require('events');
const util = require('util');

class Job extends EventEmitter {
  constructor() {
    super();
    this.name = 'job';
  }
}
const j = new Job();
j.on('done', function () { console.log('done on', this.name, this instanceof Job); });
j.emit('done');

function Legacy() {
  EventEmitter.call(this);
}
util.inherits(Legacy, EventEmitter);
const l = new Legacy();
l.on('x', (v) => console.log('legacy got', v));
l.emit('x', 5);
console.log(Legacy.super_ === EventEmitter, l instanceof EventEmitter);

// Own state as Node shows it.
console.log(new EventEmitter());
const e = new EventEmitter();
e.on('x', function handler() {});
console.log(e);
console.log(Object.keys(e), Object.getPrototypeOf(e._events));

// The prototype carries the defaults; an object that already has its own _events keeps them.
console.log(EventEmitter.prototype._events, EventEmitter.prototype._eventsCount, EventEmitter.prototype._maxListeners);
const shaped = Object.create(EventEmitter.prototype);
shaped._events = { __proto__: null, keep: function keep() {} };
shaped._eventsCount = 1;
EventEmitter.call(shaped);
console.log(shaped.listenerCount('keep'), shaped._eventsCount);
shaped.removeListener('keep', shaped._events.keep);
console.log('keep' in shaped._events, shaped._events.keep, shaped._eventsCount);
