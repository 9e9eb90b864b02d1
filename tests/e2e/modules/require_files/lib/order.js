module.exports = 'order.js';
