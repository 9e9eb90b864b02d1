module.exports = 'order.cjs';
