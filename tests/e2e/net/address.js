// isIP and friends, BlockList and SocketAddress.
const net = require('net');

for (const s of ['127.0.0.1', '::1', '::', 'fe80::1%eth0', '::ffff:1.2.3.4', '1.2.3', '256.1.1.1', '1::2::3',
                 'localhost', '', '01.2.3.4']) {
  console.log(JSON.stringify(s), net.isIP(s), net.isIPv4(s), net.isIPv6(s));
}
const list = new net.BlockList();
list.addAddress('10.0.0.1');
list.addRange('192.168.0.10', '192.168.0.20');
list.addSubnet('8592:757c:efae:4e45::', 64, 'ipv6');
for (const [a, f] of [['10.0.0.1', 'ipv4'], ['10.0.0.2', 'ipv4'], ['192.168.0.15', 'ipv4'], ['192.168.0.21', 'ipv4'],
                      ['8592:757c:efae:4e45:f::', 'ipv6'], ['8592:757c:efae:4e46::', 'ipv6']]) {
  console.log(a, list.check(a, f));
}
console.log(list.rules);
const sa = new net.SocketAddress({ address: '::1', family: 'ipv6', port: 80 });
console.log(sa.address, sa.family, sa.port, net.SocketAddress.isSocketAddress(sa));
