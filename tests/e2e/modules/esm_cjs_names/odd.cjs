module.exports = { default: 'not the default', 'my-key': 1, π: 2, ok: 3, $dollar: 4, _under: 5 };
