// Prints a greeting and a small nested object, as console.log shows it.
const user = { name: 'Ada', langs: ['js', 'c++'], address: { city: 'London', zip: null } };
console.log('Hello from zelk!');
console.log(user);
