import c from './cjs_cycle.cjs';
export const early = c.early;
