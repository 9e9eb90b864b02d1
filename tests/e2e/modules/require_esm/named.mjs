console.log('named.mjs runs once');
export const one = 1;
export function two() { return 2; }
