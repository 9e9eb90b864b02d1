import b from './cycle_b.cjs';
export const fromB = b.result;
