export let value = 'esm value';
export function getValue() {
  return value;
}
export default 'esm default';
