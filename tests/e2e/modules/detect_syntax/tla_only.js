const late = await Promise.resolve('awaited');
export { late };
