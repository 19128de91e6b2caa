export const info = { name: 'broken' };
export const fileio = {
    importData( {
};
