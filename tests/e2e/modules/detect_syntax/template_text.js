const banner = `
import x from 'y';
export default 1;
`;
const quoted = "export const a = 1";
module.exports = { kind: 'commonjs', lines: banner.split('\n').length, quoted: quoted.length, req: typeof require };
