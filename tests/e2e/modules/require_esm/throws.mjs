export const x = 1;
throw new TypeError('thrown while evaluating');
