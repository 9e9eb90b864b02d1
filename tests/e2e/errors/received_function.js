// The "Received" clause of a type error names a function, with an empty name for an anonymous one.
const path = require('path');
for (const value of [() => {}, function named() {}, class Klass {}, class {}, async () => {}]) {
  try {
    path.basename(value);
  } catch (err) {
    console.log(JSON.stringify(err.message));
  }
}
