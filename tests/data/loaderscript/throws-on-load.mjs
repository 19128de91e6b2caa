export const info = { name: 'throws' };
throw new Error('cannot start');
