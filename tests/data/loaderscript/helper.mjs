export function failElsewhere() {
    throw new Error('failed in a helper module');
}
