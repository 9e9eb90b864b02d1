// process.versions.node names the Node.js line the runtime follows, so load-time version checks of the
// form process.versions.node.split('.') work; process.version stays the runtime's own.
const [major, minor, patch] = process.versions.node.split('.').map(Number);
console.log(Number.isInteger(major) && Number.isInteger(minor) && Number.isInteger(patch), major >= 20);
console.log(Object.keys(process.versions), process.version === `v${process.versions.zelk}`);
// node-differs: process.versions lists zelk's own components
