// Callbacks must be functions; a timer that is not a timer is ignored by the clear functions.
for (const fn of [setTimeout, setInterval, setImmediate]) {
  for (const bad of [undefined, 'code', 42, {}]) {
    try {
      fn(bad, 1);
    } catch (e) {
      console.log(fn.name, e.name, e.code, e.message);
    }
  }
}
console.log(clearTimeout('nope'), clearInterval(null), clearImmediate({}), clearTimeout(Symbol.iterator));
