<?php

return [
    'welcome' => 'Willkommen',
    'support' => [
        'array' => 'Feld',
        'enabled' => true,
        'max' => 3,
        'list' => [1, 2],
    ],
    'number' => [
        'delim' => '',
        'separator' => ',',
    ],
    'attributes' => [],
    'custom' => [
        'title' => 'Eigen',
        'strict' => false,
        'sizes' => ['s', 'm'],
    ],
];
